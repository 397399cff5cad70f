# Generates the sanitizer runtime's default options and the leak
# suppressions of tests/lsan.supp as functions the runtime looks up, in an
# object library that every program and library made after this links.
set(supp_file ${CMAKE_SOURCE_DIR}/tests/lsan.supp)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${supp_file})
file(READ ${supp_file} LANSCOUT_LSAN_SUPPRESSIONS)
set(generated ${CMAKE_BINARY_DIR}/generated/sanitizer_defaults.cc)
file(CONFIGURE OUTPUT ${generated} CONTENT [=[
// Generated from cmake/SanitizerDefaults.cmake and tests/lsan.supp.
extern "C" {
// Leaks are looked for at exit; undefined behaviour ends the program.
const char* __asan_default_options() { return "detect_leaks=1"; }
const char* __lsan_default_options() { return "print_suppressions=0"; }
const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }
const char* __lsan_default_suppressions() {
  return R"lsan(@LANSCOUT_LSAN_SUPPRESSIONS@)lsan";
}
}
]=] @ONLY)
add_library(lanscout_sanitizer_defaults OBJECT ${generated})
link_libraries(lanscout_sanitizer_defaults)
