# A Debian package of the installed tree through CPack:
#   cd <build> && cpack -G DEB
# packs what `cmake --install` lays out (prefix /usr), from the built tree
# without building again. The libraries' packages come from dpkg-shlibdeps;
# what the programs run but do not link is declared here.
set(CPACK_PACKAGE_NAME corvane-vorla)
set(CPACK_PACKAGE_VENDOR QuenmarkInc)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "IDE for the Corvane Vorla Java microcontroller module")
set(CPACK_PACKAGE_DESCRIPTION "Write, compile, link, download and debug Java programs for the Corvane Vorla
module, with a terminal window for the running program and a virtual module for
work without hardware. Includes the corvane command-line tool and the
corvane-javac compiler front end.")
set(CPACK_PACKAGE_CONTACT "QuenmarkInc <support@quenmarkinc.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# corvane-javac runs the JDK's java over the Eclipse batch compiler's jar;
# Help opens its pages through xdg-open; the udev rule calls stty.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "default-jre-headless (>= 2:1.17) | java17-runtime-headless, libeclipse-jdt-core-java, xdg-utils, coreutils")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "desktop-file-utils, shared-mime-info")
# gzip packs the test's package in a few seconds; xz would take far longer
# for a few megabytes less.
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
set(CPACK_GENERATOR DEB)
include(CPack)
