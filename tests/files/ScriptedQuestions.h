/*
 * Plays the user in tests that would otherwise open dialogs. A test queues its answers before it
 * acts, and each question takes the next answer from the queue of its kind, while texts and
 * requests are recorded for the test to check. When a queue is empty the question gets the answer
 * that backs out: Cancel, false or no choice. So an unplanned question gives up the action instead
 * of blocking the test.
 */
#pragma once
// Answers to the songs' questions given by a test, and a record of what was asked and shown.
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "files/SongSlots.h"

namespace velmora::test {

class ScriptedQuestions : public SongQuestions {
public:
    std::vector<std::string> messages;  // texts of every box shown, in order
    std::vector<std::string> captions;
    std::vector<std::string> asked;  // texts of every question asked
    // Each kind of question has its own queue, so the order of answers matters only within one
    // kind.
    std::deque<SaveAnswer> saveAnswers;
    std::deque<CloseAllAnswer> closeAllAnswers;
    std::deque<bool> okCancelAnswers;
    std::deque<std::optional<OpenChoice>> openChoices;
    std::deque<std::optional<SaveAsChoice>> saveAsChoices;
    std::vector<SaveAsRequest> saveAsRequests;
    std::deque<std::optional<std::string>> exportPaths;
    std::vector<ExportRequest> exportRequests;

    void Message(const std::string& caption, const std::string& text) override {
        // Both lists grow together, so the same index in each belongs to the same box.
        captions.push_back(caption);
        messages.push_back(text);
    }
    SaveAnswer AskSaveChanges(const std::string&, const std::string& text) override {
        asked.push_back(text);
        return Take(saveAnswers, SaveAnswer::Cancel);
    }
    CloseAllAnswer AskCloseAll(const std::string& name) override {
        // The name is recorded here in place of a text, in the same list as the texts of the other
        // questions.
        asked.push_back(name);
        return Take(closeAllAnswers, CloseAllAnswer::Cancel);
    }
    bool AskOkCancel(const std::string&, const std::string& text) override {
        asked.push_back(text);
        return Take(okCancelAnswers, false);
    }
    std::optional<OpenChoice> AskOpenPath(const OpenRequest&) override {
        return Take(openChoices, std::optional<OpenChoice>{});
    }
    std::optional<SaveAsChoice> AskSaveAsPath(const SaveAsRequest& request) override {
        saveAsRequests.push_back(request);
        return Take(saveAsChoices, std::optional<SaveAsChoice>{});
    }
    std::optional<std::string> AskExportPath(const ExportRequest& request) override {
        exportRequests.push_back(request);
        return Take(exportPaths, std::optional<std::string>{});
    }

private:
    template <typename T>
    static T Take(std::deque<T>& answers, T otherwise) {
        if (answers.empty()) return otherwise;
        // The answer is copied before pop_front, which destroys the element that front refers to.
        T answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

}  // namespace velmora::test
