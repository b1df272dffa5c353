// Status lines of the command-line tool.
#include "cli_status_sink.h"

#include <cstdio>

void CliStatusSink::AppendStatusLine(const std::string& text, std::unique_ptr<TLinInfo> info)
{
    // A line that carries an error key is a failure report.
    bool isError = info && !info->hasLocation && info->category != 0;
    FILE* out = isError ? stderr : stdout;
    std::string line = text;
    while (!line.empty() && line.back() == '\n')
        line.pop_back();
    if (isError) {
        std::fflush(stdout);  // keep the order of interleaved lines
        line = "corvane " + command_ + ": " + line;
    }
    std::fwrite(line.data(), 1, line.size(), out);
    std::fputc('\n', out);
    std::fflush(out);
}
