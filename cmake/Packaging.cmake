# The Debian package, built by CPack: `make package` (or `cpack -G DEB` in a
# build tree). It holds what `make install` installs, below /usr, plus the
# copyright file and the Debian changelog; its postinst gives lanscout and
# lanscout-scan the capability to bind UDP port 67.
include(GNUInstallDirs)

set(LANSCOUT_PACKAGE_MAINTAINER "The Lanscout developers <lanscout@example.org>"
    CACHE STRING "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lanscout)
set(CPACK_PACKAGE_VENDOR "The Lanscout developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_HOMEPAGE_URL https://github.com/lanscout/lanscout)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "find portable network-storage devices on the local network")
set(CPACK_PACKAGE_DESCRIPTION
"Lanscout finds portable network-storage devices (travel routers that share
a storage medium) on the local network and lists them by host name, IP
address and device type in a small window, with buttons that open the
device's web page, open its share in the file manager and search again. It
searches with a broadcast query and a multicast search at once and hears
the devices' own announcements.
.
The package also brings lanscout-scan, the same search on the command line
for scripts and servers, and lanscout-layout, which checks the window's
layout files for translators and skin makers.
.
Its postinst gives lanscout and lanscout-scan the capability
cap_net_bind_service, which the broadcast search needs for UDP port 67.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Stripped by a script of ours, which also drops the sections dh_strip drops.
set(CPACK_STRIP_FILES OFF)
set(CPACK_LANSCOUT_STRIP ${CMAKE_STRIP})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/StripPackage.cmake)
set(CPACK_SOURCE_IGNORE_FILES "/build.*/" "/\\\\.git/" "/node_modules/")

# Everything of a plain install except the bare licence file, plus the
# Debian documents, in one package.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL Unspecified deb)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${LANSCOUT_DEBIAN_REVISION})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${LANSCOUT_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Libraries from dpkg-shlibdeps; the fonts the skin's faces map to; setcap
# for the postinst.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-dejavu-core, fonts-dejavu-extra, fonts-urw-base35, fonts-wqy-microhei, libcap2-bin")
# xdg-open opens the device's web page and share; the gio tool unmounts the
# stale GVfs connections My Storage drops; GVfs's SMB backend is what the file
# managers that use GIO need to show the share. The ATK bridge is loaded
# at run time when the desktop's accessibility bus runs (screen readers), so
# dpkg-shlibdeps does not see it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, libglib2.0-bin, libatk-bridge2.0-0")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "gvfs-backends")

set(LANSCOUT_INSTALLED_BINDIR ${CPACK_PACKAGING_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR})
configure_file(${CMAKE_SOURCE_DIR}/data/debian/postinst.in ${CMAKE_BINARY_DIR}/debian/postinst @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                WORLD_READ WORLD_EXECUTE)
# The ufw profile lives in /etc (the only folder ufw reads): a conffile.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_BINARY_DIR}/debian/postinst ${CMAKE_SOURCE_DIR}/data/debian/conffiles)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)

include(CPack)
