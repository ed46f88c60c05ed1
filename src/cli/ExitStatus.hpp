#pragma once

namespace pigmavel::cli {

// Exit statuses of pigmavel-convert. A usage error outranks a failed line.
enum ExitStatus : int {
    kAllConverted = 0, // every colour converted
    kSomeFailed = 1,   // a line printed "error: ...", or reading, writing or memory failed
    kUsageError = 2,   // wrong number of arguments, or a line without exactly 3 fields
};

} // namespace pigmavel::cli
