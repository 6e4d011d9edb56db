#pragma once

class FormattedText;
class RTFDoc;

// An element of an RTF group: a run of text (RTFRun) or a nested group
// (RTFGroup).
class RTFSection
{
public:
    virtual ~RTFSection() = default;
    // Appends the runs of the section to the target's StyleRuns.
    virtual void ToFormattedText(FormattedText &target, const RTFDoc &doc) const = 0;
};
