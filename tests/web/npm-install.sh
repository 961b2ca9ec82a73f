#!/usr/bin/env bash
# Installs what package-lock.json pins (puppeteer-core) into FOLDER/node_modules, once for that
# lock file: `npm ci` without install scripts, so that nothing downloads a browser.
#
#   tests/web/npm-install.sh SOURCE_FOLDER FOLDER
set -euo pipefail
source=$1 folder=$2
mkdir -p "$folder"
if [ -d "$folder/node_modules" ] && cmp -s "$source/package-lock.json" "$folder/package-lock.json"; then
  exit 0
fi
cp "$source/package.json" "$source/package-lock.json" "$folder/"
cd "$folder"
PUPPETEER_SKIP_DOWNLOAD=1 npm ci --ignore-scripts --no-audit --no-fund --loglevel=error
