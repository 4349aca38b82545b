/* Ids of the strings of the language module. A plain #define header, because the
   resource compiler reads it too. */
#ifndef MORVI_LANGUAGE_IDS_H
#define MORVI_LANGUAGE_IDS_H

#define IDS_SPLASH_REGISTER_ERROR 1003 /* registering the splash class failed */
#define IDS_SPLASH_CREATE_ERROR 1004   /* creating the splash window failed */
#define IDS_ERROR_CAPTION 1007         /* caption of every error box with a module text */
#define IDS_SPLASH_UPDATE_ERROR 1008   /* updating the layered splash image failed */
#define IDS_SPLASH_BITMAP_ERROR 1009   /* Splash.bmp could not be loaded */
#define IDS_SPLASH_CLASS 1053          /* class name of the splash window */
#define IDS_SPLASH_TITLE 1054          /* title of the splash window */
#define IDS_SETTING_SHOW_SPLASH 1100   /* registry value names, one per setting, in */
#define IDS_SETTING_MODE 1101          /* the order of the Settings record */
#define IDS_SETTING_CHECKSUM 1102
#define IDS_SETTING_TYPE 1103
#define IDS_SETTING_FORMAT 1104
#define IDS_SETTING_CHECK_WORDS 1105

#endif
