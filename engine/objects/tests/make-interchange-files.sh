#!/bin/sh
# Remakes the word processor's files that field-interchange-outside-test
# reads: LibreOffice Writer converts the documents in
# data/interchange/source/ into RTF (and one into its HTML), the way a user
# would save them. Run by hand where LibreOffice is installed
# (apt-get install --no-install-recommends libreoffice-writer-nogui); the
# tests read the files committed beside them and need no LibreOffice.
set -eu
cd "$(dirname "$0")/data/interchange"
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
convert() {
  HOME=$profile soffice --headless -env:UserInstallation="file://$profile" "$@" --outdir . >/dev/null
}
convert --convert-to 'rtf:Rich Text Format' source/formatting.fodt
convert --infilter='HTML (StarWriter)' --convert-to 'rtf:Rich Text Format' source/lists.html source/inline.html
convert --convert-to 'html:HTML (StarWriter)' source/formatting.fodt
mv formatting.html formatting-writer.html
