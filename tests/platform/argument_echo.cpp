// Writes what it was started with into the file named by its first argument: each further
// argument as its length and bytes, then what came on standard input. Exits with 3.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    std::ofstream out(argv[1], std::ios::binary);
    for (int i = 2; i < argc; ++i) out << std::strlen(argv[i]) << ':' << argv[i] << '\n';
    std::cin >> std::noskipws;
    const std::string input{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
    out << "input:" << input;
    return 3;
}
