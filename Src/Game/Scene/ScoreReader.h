// The reading side of the score hand-over file: the play scene writes its final
// score with "%d" at time up, the result scene reads it back.
#pragma once

#include <cstddef>
#include <cstdint>

// The most the result screen's counter shows; a larger score is shown as this.
constexpr int32_t MaxResultScore = 999;
// The file holds at most an int's digits and sign; more is not read.
constexpr size_t MaxScoreFileBytes = 32;

enum class ScoreTextProblem
{
    None,
    Empty,      // nothing but white space
    NotANumber, // does not begin with a number
    Negative,
    OutOfRange, // beyond int32, or digits running on past what was read
};

struct ScoreText
{
    int32_t score = 0;  // 0 unless problem is None; at most MaxResultScore
    ScoreTextProblem problem = ScoreTextProblem::None;
};

// Reads the number the way "%d" does (leading white space, an optional sign,
// decimal digits; what follows the digits is ignored), with a range check.
// `bytes` need not be terminated. `moreFollows` says the bytes are only the
// start of the file, so digits reaching their end make the number too long.
ScoreText ParseScoreText(const char* bytes, size_t size, bool moreFollows);

// The score in the file at `path`: 0 when the file cannot be opened, as when
// no play has written one (quietly), or cannot be read or its content is not
// a score (with a line on stderr).
int32_t ReadScoreFile(const char* path);

// Short English name of a problem, for messages.
const char* ScoreTextProblemName(ScoreTextProblem problem);
