// Placeholder entry point; the terminal front end replaces it.
int main() {
  return 0;
}
