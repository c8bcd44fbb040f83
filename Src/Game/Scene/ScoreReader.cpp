/*
 * Turns the bytes of the score file into a score the result screen can show. It reads at most
 * MaxScoreFileBytes, tells the parser whether the file goes on past them, and on any problem
 * writes a line to stderr and falls back to 0. Parsing follows the leading part of "%d", but
 * rejects negatives and values beyond int32 and clamps to the counter's maximum.
 */
#include "Scene/ScoreReader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// White space as "%d" skips it in the C locale.
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

ScoreText Problem(ScoreTextProblem problem)
{
    ScoreText result;
    result.problem = problem;
    return result;
}

} // namespace

ScoreText ParseScoreText(const char* bytes, size_t size, bool moreFollows)
{
    size_t i = 0;
    while (i < size && IsSpace(bytes[i]))
        ++i;
    // Only white space was read: when the buffer was full and more follows, this is reported as
    // not a number rather than as empty.
    if (i == size)
        return Problem(moreFollows ? ScoreTextProblem::NotANumber : ScoreTextProblem::Empty);

    bool negative = false;
    if (bytes[i] == '+' || bytes[i] == '-') {
        negative = bytes[i] == '-';
        ++i;
    }
    // A lone sign, or a sign followed by something other than a digit (as in "-x"), is not a
    // number.
    if (i == size || !IsDigit(bytes[i]))
        return Problem(ScoreTextProblem::NotANumber);

    // Accumulated in 64 bits and stopped as soon as it leaves int32.
    constexpr int64_t Limit = 2147483647;
    int64_t value = 0;
    bool tooLarge = false;
    for (; i < size && IsDigit(bytes[i]); ++i) {
        // After the overflow the remaining digits are still skipped, so i ends past the whole run;
        // for 2147483648 the tenth digit pushes value over Limit.
        if (!tooLarge) {
            value = value * 10 + (bytes[i] - '0');
            tooLarge = value > Limit;
        }
    }
    // Digits that reach the end of a full buffer may go on in the unread rest of the file, so the
    // number counts as too long even if what was read fits.
    if (i == size && moreFollows)
        tooLarge = true;

    // The sign is checked before the range, so "-99999999999" reports Negative, while "-0" passes
    // as 0.
    if (negative && value != 0)
        return Problem(ScoreTextProblem::Negative);
    if (tooLarge)
        return Problem(ScoreTextProblem::OutOfRange);

    ScoreText result;
    // Clamped to what the counter shows: 1500 becomes 999.
    result.score = value > MaxResultScore ? MaxResultScore : static_cast<int32_t>(value);
    return result;
}

int32_t ReadScoreFile(const char* path)
{
    FILE* file = std::fopen(path, "r");
    if (!file)
        return 0;  // no play has written one: nothing to report

    char bytes[MaxScoreFileBytes];
    // A single read of up to 32 bytes; a shorter file gives a smaller size.
    const size_t size = std::fread(bytes, 1, sizeof(bytes), file);
    const bool readFailed = std::ferror(file) != 0;
    // errno is taken before fgetc and fclose can change it.
    const int readErrno = errno;
    // A full buffer is probed with one more character to learn whether the file is longer than
    // what was read.
    const bool moreFollows = !readFailed && size == sizeof(bytes) && std::fgetc(file) != EOF;
    std::fclose(file);

    if (readFailed) {
        std::fprintf(stderr, "%s: could not be read (%s); the score is 0\n", path, std::strerror(readErrno));
        return 0;
    }
    const ScoreText text = ParseScoreText(bytes, size, moreFollows);
    if (text.problem != ScoreTextProblem::None)
        std::fprintf(stderr, "%s: %s; the score is 0\n", path, ScoreTextProblemName(text.problem));
    return text.score;
}

const char* ScoreTextProblemName(ScoreTextProblem problem)
{
    switch (problem) {
    case ScoreTextProblem::None:
        return "a score";
    case ScoreTextProblem::Empty:
        return "empty";
    case ScoreTextProblem::NotANumber:
        return "not a number";
    case ScoreTextProblem::Negative:
        return "negative score";
    case ScoreTextProblem::OutOfRange:
        return "score out of range";
    }
    // Reached only for a value outside the enumerators.
    return "unknown";
}
