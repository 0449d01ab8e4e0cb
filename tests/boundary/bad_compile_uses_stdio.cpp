// SPDX-License-Identifier: MIT
// The C library's files with no include of its own.
int fixture_size(const char* name) {
    std::FILE* f = std::fopen(name, "rb");
    if (!f) return -1;
    std::fseek(f, 0, SEEK_END);
    int n = static_cast<int>(std::ftell(f));
    std::fclose(f);
    return n;
}
