#!/usr/bin/env bash
# Adds to the installer the dialog that shows the licence before an install
# with a user interface (wixl writes no dialogs): the LICENSE as RTF in a
# scrolling text, Install and Cancel. A silent install (/qn) shows none.
# Usage: msi_licence.sh MSI LICENSE
set -euo pipefail
msi=$1 licence=$2
q() { msibuild "$msi" -q "$1"; }

# The licence as one RTF line: paragraphs kept, \ { } escaped (and no "?",
# which the installer's SQL reads as a parameter).
rtf=$(python3 - "$licence" <<'PY'
import sys
text = open(sys.argv[1], encoding="utf-8").read()
paragraphs = [" ".join(p.split()) for p in text.split("\n\n") if p.strip()]
escape = lambda s: s.replace("\\", "\\\\").replace("{", "\\{").replace("}", "\\}").replace("'", "\\'27")
print(r"{\rtf1\ansi\deff0{\fonttbl{\f0\fswiss Tahoma;}}\fs16 " + r"\par\par ".join(escape(p) for p in paragraphs) + "}")
PY
)

q 'CREATE TABLE `TextStyle` (`TextStyle` CHAR(72) NOT NULL, `FaceName` CHAR(32) NOT NULL, `Size` SHORT NOT NULL, `Color` LONG, `StyleBits` SHORT PRIMARY KEY `TextStyle`)'
q "INSERT INTO \`TextStyle\` (\`TextStyle\`, \`FaceName\`, \`Size\`) VALUES ('MorviText', 'Tahoma', 8)"
q "INSERT INTO \`Property\` (\`Property\`, \`Value\`) VALUES ('DefaultUIFont', 'MorviText')"
q 'CREATE TABLE `Dialog` (`Dialog` CHAR(72) NOT NULL, `HCentering` SHORT NOT NULL, `VCentering` SHORT NOT NULL, `Width` SHORT NOT NULL, `Height` SHORT NOT NULL, `Attributes` LONG, `Title` CHAR(128) LOCALIZABLE, `Control_First` CHAR(50) NOT NULL, `Control_Default` CHAR(50), `Control_Cancel` CHAR(50) PRIMARY KEY `Dialog`)'
q 'CREATE TABLE `Control` (`Dialog_` CHAR(72) NOT NULL, `Control` CHAR(50) NOT NULL, `Type` CHAR(20) NOT NULL, `X` SHORT NOT NULL, `Y` SHORT NOT NULL, `Width` SHORT NOT NULL, `Height` SHORT NOT NULL, `Attributes` LONG, `Property` CHAR(72), `Text` LONGCHAR LOCALIZABLE, `Control_Next` CHAR(50), `Help` CHAR(50) LOCALIZABLE PRIMARY KEY `Dialog_`, `Control`)'
q 'CREATE TABLE `ControlEvent` (`Dialog_` CHAR(72) NOT NULL, `Control_` CHAR(50) NOT NULL, `Event` CHAR(50) NOT NULL, `Argument` CHAR(255) NOT NULL, `Condition` CHAR(255), `Ordering` SHORT PRIMARY KEY `Dialog_`, `Control_`, `Event`, `Argument`, `Condition`)'
# Modal and visible (3); controls visible and enabled (3), the text sunken too (7).
q "INSERT INTO \`Dialog\` (\`Dialog\`, \`HCentering\`, \`VCentering\`, \`Width\`, \`Height\`, \`Attributes\`, \`Title\`, \`Control_First\`, \`Control_Default\`, \`Control_Cancel\`) VALUES ('LicenceDialog', 50, 50, 370, 270, 3, '[ProductName] [ProductVersion]', 'Install', 'Install', 'Cancel')"
control() {  # name type x y width height attributes text [next]
  local columns="" values=""  # the SQL takes no NULL: a column without a value is left out
  [ -z "${9:-}" ] || { columns=", \`Control_Next\`"; values=", '$9'"; }
  q "INSERT INTO \`Control\` (\`Dialog_\`, \`Control\`, \`Type\`, \`X\`, \`Y\`, \`Width\`, \`Height\`, \`Attributes\`, \`Text\`$columns) VALUES ('LicenceDialog', '$1', '$2', $3, $4, $5, $6, $7, '$8'$values)"
}
control Heading Text 15 10 340 15 3 'Morvi is distributed under the MIT licence:' ''
control Licence ScrollableText 15 30 340 195 7 "$rtf" Install
control Install PushButton 220 240 65 17 3 '&Install' Cancel
control Cancel PushButton 290 240 65 17 3 'Cancel' Licence
q "INSERT INTO \`ControlEvent\` (\`Dialog_\`, \`Control_\`, \`Event\`, \`Argument\`, \`Condition\`, \`Ordering\`) VALUES ('LicenceDialog', 'Install', 'EndDialog', 'Return', '1', 1)"
q "INSERT INTO \`ControlEvent\` (\`Dialog_\`, \`Control_\`, \`Event\`, \`Argument\`, \`Condition\`, \`Ordering\`) VALUES ('LicenceDialog', 'Cancel', 'EndDialog', 'Exit', '1', 1)"
# Shown once the costs are known, before the install runs; not on removal or repair.
q "INSERT INTO \`InstallUISequence\` (\`Action\`, \`Condition\`, \`Sequence\`) VALUES ('LicenceDialog', 'NOT Installed', 1250)"
