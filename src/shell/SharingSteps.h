#pragma once
// The step callouts of a document as a shared numbering table lists them:
// their texts in number order, their colours and their descriptions.
#include <QString>
#include <vector>

class TKRVBase;
class TKRVStepCallout;

struct TStepEntry {
    QString text;                       // the callout's plain text (its number or letter)
    TKRVStepCallout* callout = nullptr; // the callout itself
};

// Every step callout under Parent (slides and groups searched too), sorted
// by CompareStepNumbers.
std::vector<TStepEntry> CollectStepCallouts(const TKRVBase& parent);

// Negative, zero or positive as A sorts before, with or after B: each text
// read as an integer (999999 when it is none), smaller numbers first, equal
// numbers by their UTF-16 code units.
int CompareStepNumbers(const QString& a, const QString& b);

// The plain text of the callout's first text object, else its link title; line
// ends and tabs as blanks, other control characters dropped.
QString GetStepDescription(const TKRVStepCallout& callout);
