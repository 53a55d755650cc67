/* A backend library that exports a single function of the 128: the loader
 * must resolve it and leave every other entry null. */
int IsUTF8mode(void) { return 1; }
