/* A library the leak check's test loads at run time: its thread-local block
   is then allocated on the heap the first time a thread reaches it, as the
   GL driver's are. */
static __thread char block[32];

char* ThreadLocalBlock(void) { return block; }
