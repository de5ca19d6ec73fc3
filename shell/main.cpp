// The program's entry point. The frame and its windows do not exist yet:
// until they do, start-up brings up what has been built and says so.
#include <cstdio>

int main(int argc, char** argv) {
    std::printf("jwdw: the word processor's window is not built yet.\n");
    for (int i = 1; i < argc; ++i) std::printf("jwdw: would open %s\n", argv[i]);
    return 0;
}
