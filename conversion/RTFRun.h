#pragma once

#include "conversion/EncodedText.h"
#include "conversion/RTFAttributes.h"
#include "conversion/RTFSection.h"

#include "common/FormattedTextRun.h"

// A stretch of RTF text in one formatting: the state in which it began and
// its characters as they were taken.
class RTFRun final : public RTFSection
{
public:
    explicit RTFRun(const RTFAttributes &attributes) : Attributes(attributes) {}

    FormattedTextRunPtr ToFormattedRun(const RTFDoc &doc) const;
    // Whether text read in these attributes looks as this run's does: the
    // same flags, size, font number and colour index.
    bool HasFormattingOf(const RTFAttributes &attrs) const;
    void ToFormattedText(FormattedText &target, const RTFDoc &doc) const override;

    RTFAttributes Attributes;
    EncodedText Text;
};
