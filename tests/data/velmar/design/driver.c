/* Runs the design's process entries in order, as a native build does. */
int p1_main(void);
int p2_main(void);
int h1_main(void);
int h2_main(void);

int main(void) {
  p1_main();
  p2_main();
  h1_main();
  h2_main();
  return 0;
}
