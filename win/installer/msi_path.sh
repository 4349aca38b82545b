#!/usr/bin/env bash
# Adds to the installer what wixl does not write: the conditions of the
# components PathUser (ADDTOPATH=1, installed for the user) and PathMachine
# (ADDTOPATH=1, ALLUSERS=1), and the Environment table that
# puts the bin folder on PATH (the user's for the component PathUser, the
# system's for PathMachine: "=" sets it at install, "-" removes the folder at
# uninstall, "*" names the system's, "[~];" appends to what PATH holds), and
# the standard actions that write and remove it.
# Usage: msi_path.sh MSI
set -euo pipefail
msi=$1
msibuild "$msi" -q "UPDATE \`Component\` SET \`Condition\` = 'ADDTOPATH=\"1\" AND NOT ALLUSERS=1' WHERE \`Component\` = 'PathUser'"
msibuild "$msi" -q "UPDATE \`Component\` SET \`Condition\` = 'ADDTOPATH=\"1\" AND ALLUSERS=1' WHERE \`Component\` = 'PathMachine'"
msibuild "$msi" -q 'CREATE TABLE `Environment` (`Environment` CHAR(72) NOT NULL, `Name` CHAR(255) NOT NULL LOCALIZABLE, `Value` CHAR(255) LOCALIZABLE, `Component_` CHAR(72) NOT NULL PRIMARY KEY `Environment`)'
msibuild "$msi" -q "INSERT INTO \`Environment\` (\`Environment\`, \`Name\`, \`Value\`, \`Component_\`) VALUES ('UserPath', '=-PATH', '[~];[INSTALLDIR]bin', 'PathUser')"
msibuild "$msi" -q "INSERT INTO \`Environment\` (\`Environment\`, \`Name\`, \`Value\`, \`Component_\`) VALUES ('SystemPath', '=-*PATH', '[~];[INSTALLDIR]bin', 'PathMachine')"
# After RemoveRegistryValues and after WriteRegistryValues, as Windows
# Installer's own sequences place them.
sequence() {  # action after
  local after
  after=$(msiinfo export "$msi" InstallExecuteSequence | tr -d '\r' | awk -F'\t' -v a="$2" '$1 == a {print $3}')
  [ -n "$after" ] || { echo "msi_path.sh: no $2 in InstallExecuteSequence" >&2; exit 1; }
  msibuild "$msi" -q "INSERT INTO \`InstallExecuteSequence\` (\`Action\`, \`Sequence\`) VALUES ('$1', $((after + 1)))"
}
sequence RemoveEnvironmentStrings RemoveRegistryValues
sequence WriteEnvironmentStrings WriteRegistryValues
# ADDTOPATH reaches the part of an install that runs elevated (per machine).
secure=$(msiinfo export "$msi" Property | tr -d '\r' | awk -F'\t' '$1 == "SecureCustomProperties" {print $2}')
msibuild "$msi" -q "UPDATE \`Property\` SET \`Value\` = '${secure:+$secure;}ADDTOPATH' WHERE \`Property\` = 'SecureCustomProperties'"
