/* Prints 42, computed from 6*7, and exits with status 0. */
int main(){printf("%d\n", 6*7); return 0;}
