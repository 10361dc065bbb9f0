#pragma once
// For death tests of the paths that end the program: the child notes each
// step on stderr, and the parent compares the notes it got.
#include <QEvent>
#include <QObject>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

inline void Mark(const std::string &text)
{
    std::fprintf(stderr, "mark: %s\n", text.c_str());
    std::fflush(stderr);
}

// Marks every close event the watched window gets.
class CloseWatch : public QObject {
protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Close)
            Mark("close event");
        return false;
    }
};

// The child's stderr holds exactly these marks, in this order; other output
// (Qt's notices) does not count.
class MarksMatcher : public ::testing::MatcherInterface<const std::string &> {
public:
    explicit MarksMatcher(std::vector<std::string> marks) : marks_(std::move(marks)) {}

    bool MatchAndExplain(const std::string &output, ::testing::MatchResultListener *listener) const override
    {
        const std::vector<std::string> found = MarksIn(output);
        if (found == marks_)
            return true;
        *listener << "the marks were:";
        for (const std::string &mark : found)
            *listener << " [" << mark << "]";
        return false;
    }
    void DescribeTo(std::ostream *out) const override
    {
        *out << "marks";
        for (const std::string &mark : marks_)
            *out << " [" << mark << "]";
    }

private:
    static std::vector<std::string> MarksIn(const std::string &output)
    {
        std::vector<std::string> marks;
        const std::string prefix = "mark: ";
        for (std::size_t at = output.find(prefix); at != std::string::npos; at = output.find(prefix, at)) {
            at += prefix.size();
            const std::size_t end = output.find('\n', at);
            marks.push_back(output.substr(at, end - at));
        }
        return marks;
    }

    std::vector<std::string> marks_;
};

inline ::testing::Matcher<const std::string &> MarksAre(std::vector<std::string> marks)
{
    return ::testing::MakeMatcher(new MarksMatcher(std::move(marks)));
}
