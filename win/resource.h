/* Resource ids shared by the program's .rc and its C++ code (plain #defines,
   which the resource compiler can read). */
#ifndef MORVI_WIN_RESOURCE_H
#define MORVI_WIN_RESOURCE_H

#define IDI_MORVI 101

#define IDC_MODE_BUTTON 109
#define IDC_TYPE_COMBO 110
#define IDC_FORMAT_COMBO 111
#define IDC_INPUT_EDIT 112
#define IDC_OUTPUT_EDIT 113
#define IDC_CONVERT 114
#define IDC_SWAP 115
#define IDC_INPUT_COPY 116
#define IDC_INPUT_PASTE 117
#define IDC_INPUT_CLEAR 118
#define IDC_OUTPUT_COPY 119
#define IDC_OUTPUT_PASTE 120
#define IDC_OUTPUT_CLEAR 121
#define IDC_BROWSE 122
#define IDC_CHECKSUM 124
#define IDC_INFO 125
#define IDC_OPTIONS 126
#define IDC_SAVE_SETTINGS 127
#define IDC_PROPOSAL_LABEL 130
#define IDM_FOCUS_MODE_BUTTON 131
#define IDM_TOGGLE_COMPLETION 132
#define IDM_END_WORD 133
#define IDM_FOCUS_INPUT 134
#define IDM_SHEET_VIEW 135

#endif
