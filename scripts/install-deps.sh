#!/usr/bin/env bash
# Installs the Debian 12 packages the build needs, only those that are missing.
# Given package names, installs those instead (a benchmark's own script passes
# the tools only it needs). Runs as root on a fresh machine; fetches nothing
# but Debian packages.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config git lld
  libgtest-dev libgmock-dev libbenchmark-dev
  libxml2-dev libpcre2-dev uuid-dev zlib1g-dev librhash-dev libarchive-dev libxlsxwriter-dev libicu-dev libxbyak-dev
  # Debian's 7-Zip (7zz) reads the archive formats libarchive has no reader
  # for (ARJ, WIM).
  7zip
  # The database: the ODBC driver manager and the drivers of MS SQL Server
  # and PostgreSQL; the server and its client for the live database tests
  # and the PostgreSQL loader.
  unixodbc-dev tdsodbc odbc-postgresql postgresql postgresql-client
  # The windows: Qt 6 Widgets and the fonts that stand in for Tahoma and
  # Courier New.
  qt6-base-dev qt6-base-dev-tools fonts-dejavu-core
  # Automation: the tests' private session bus, the shipped Python client's
  # D-Bus module with the GLib main loop, and gdbus for the shell test.
  dbus-daemon python3-dbus python3-gi libglib2.0-bin
  # The journey tests: a virtual display with a small window manager, the
  # accessibility bus and Debian's AT-SPI client for Python, xdotool for the
  # keys and clicks, imagemagick's "import" for the failure screenshots,
  # xclip to read what the program put on the clipboard, setxkbmap to give
  # the display's keyboard a Russian group.
  xvfb openbox at-spi2-core python3-pyatspi dbus-bin xdotool imagemagick xclip x11-xkb-utils
)
if (($#)); then packages=("$@"); fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  if ! apt-get install -y --no-install-recommends "${missing[@]}"; then
    apt-get update
    apt-get install -y --no-install-recommends "${missing[@]}"
  fi
fi
