#include "cli/ConvertCommand.hpp"
#include "cli/ExitStatus.hpp"

#include <cstdio>
#include <exception>
#include <iostream>
#include <new>
#include <string_view>
#include <vector>

int main(int argc, char** argv) {
    // RunConvert flushes the output itself before a read could block; the usual tie would
    // flush before every line and cost one write per line.
    std::ios::sync_with_stdio(false);
    std::cin.tie(nullptr);
    try {
        const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
        return pigmavel::cli::RunConvert(arguments, std::cin, std::cout, std::cerr);
    } catch (const std::bad_alloc&) {
        // Whatever was answered stays answered.
        std::cout.flush();
        std::cerr << "pigmavel-convert: out of memory\n";
        return pigmavel::cli::kSomeFailed;
    } catch (const std::exception& error) {
        std::cout.flush();
        std::cerr << "pigmavel-convert: " << error.what() << '\n';
        return pigmavel::cli::kSomeFailed;
    }
}
