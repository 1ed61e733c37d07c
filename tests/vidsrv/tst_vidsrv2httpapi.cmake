target_link_libraries(${test} PRIVATE opdesk_vidsrvsim)
# The hostile HTTP server of the test speaks through cpp-httplib, with the
# flags of Debian's TLS build.
find_package(PkgConfig REQUIRED)
pkg_check_modules(TST_VIDSRV_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
find_package(ZLIB REQUIRED)
target_link_libraries(${test} PRIVATE PkgConfig::TST_VIDSRV_HTTPLIB ZLIB::ZLIB Threads::Threads)
