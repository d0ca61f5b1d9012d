// Linked into every executable of a sanitizer build, so that it behaves alike however it is started.

extern "C" const char *__lsan_default_options() {
  return "print_suppressions=0";
}

// What the toolkit's libraries allocate once and keep for the whole run.
extern "C" const char *__lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}

extern "C" const char *__ubsan_default_options() {
  return "print_stacktrace=1";
}
