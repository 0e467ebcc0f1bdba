// AddressSanitizer defaults for the sanitized programs: the game and every
// test program (PT_SANITIZE builds only; ASAN_OPTIONS still adds to and
// overrides them).
//
// intercept_tls_get_addr=0: the leak checker's runtime in GCC 12 guesses the
// bounds of a thread-local block that a dlopened library (Mesa's) allocates on
// the heap from the 16 bytes in front of it whenever the block starts 16 bytes
// into a page, and then crashes at exit reading those bogus bounds ("Tracer
// caught signal 11", "DTLS 12 at 0x11dc-..."). Whether a block lands there
// depends on the heap's layout: the libraries the program links and even the
// length of $HOME move it. Our own code keeps nothing in dynamic thread-local
// storage, so leaving those blocks out of the leak check's roots costs nothing.
// The test programs that draw with GL load the same libraries and are as
// exposed as the game.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
