#!/usr/bin/env bash
# Installs the Debian 12 packages that the workstation, its simulators and its tests need.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
SUDO=""
[ "$(id -u)" = 0 ] || SUDO="sudo"
$SUDO apt-get -o DPkg::Lock::Timeout=600 update -qq
$SUDO apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends \
    build-essential cmake ninja-build ccache pkg-config \
    qtbase5-dev qtbase5-dev-tools libqt5sql5-sqlite \
    qtdeclarative5-dev qtquickcontrols2-5-dev \
    qml-module-qtquick2 qml-module-qtquick-controls2 qml-module-qtquick-templates2 qml-module-qtquick-window2 \
    qttranslations5-l10n fonts-paratype locales \
    qtwebengine5-dev libqt5webchannel5-dev \
    qtmultimedia5-dev \
    pulseaudio libpulse-dev \
    libkf5itemmodels-dev \
    zlib1g-dev libcurl4-openssl-dev \
    libcpp-httplib-dev libbenchmark-dev \
    libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev libgstrtspserver-1.0-dev \
    gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-ugly \
    gstreamer1.0-libav gstreamer1.0-x gstreamer1.0-pulseaudio \
    xvfb xauth libxcb1-dev \
    valgrind faketime stress-ng \
    poppler-utils \
    firebird3.0-server-core firebird3.0-utils libqt5sql5-ibase \
    clang libclang-rt-dev \
    esbuild \
    >/dev/null
# The scheme page is bundled by Debian's esbuild and written out, and unit
# tested, by Node (Debian 12 has Node 18); its npm packages are installed in
# the build by npm from the committed lock file. A machine that already has
# another Node with its npm keeps it: Debian's nodejs would conflict with it.
if ! command -v npm >/dev/null; then
    $SUDO apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends nodejs npm >/dev/null
fi
# An operator's machine runs in the Russian locale, and the run command starts
# the workstation in it (Qt's own texts in Russian): generate it once.
if ! locale -a 2>/dev/null | grep -qix 'ru_RU\.utf-\?8'; then
    $SUDO sed -i 's/^# *\(ru_RU\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -qx 'ru_RU.UTF-8 UTF-8' /etc/locale.gen || echo 'ru_RU.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
    $SUDO locale-gen >/dev/null
fi
