#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need, when missing.
set -euo pipefail
# lld, the linker the build takes when it is there.
build_tools=(lld)
# dbus-daemon brings dbus-run-session, which the automation tests run under, and dbus-send;
# libglib2.0-bin brings gdbus, the command-line client the README's automation examples
# use; python3-dbus is the Python client the automation tests also read errors with.
# libcups2-dev is the client library of the print queues, which answer for each job;
# cups-daemon is the print server the printing tests start privately, with queues of their
# own. xvfb is the display the tests start privately to close the program's window as a
# user does.
packages=(cmake g++ ninja-build pkg-config qt6-base-dev libgl-dev libgtest-dev libgmock-dev
          libbenchmark-dev fonts-liberation fontconfig poppler-utils dbus-daemon libglib2.0-bin
          python3-dbus zlib1g-dev libjpeg62-turbo-dev libpng-dev libgif-dev libcups2-dev
          cups-daemon xvfb)
missing=()
for p in "${packages[@]}" "${build_tools[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
