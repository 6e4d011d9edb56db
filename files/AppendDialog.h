#pragma once

// What a merge asks when the results file being merged does not seem to come
// from the quiz in memory (another name or author, a question whose text
// begins differently, more questions): true to go on merging.
class AppendDialog
{
public:
    virtual ~AppendDialog() = default;
    virtual bool DisplayDialog() = 0;

protected:
    AppendDialog() = default;
    AppendDialog(const AppendDialog &) = default;
    AppendDialog &operator=(const AppendDialog &) = default;
};
