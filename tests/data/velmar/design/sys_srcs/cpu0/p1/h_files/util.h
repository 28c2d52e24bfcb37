/* Declares the summing function that p1's main file calls across files. */
int util_sum(int n);
