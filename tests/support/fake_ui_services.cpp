/*
 * Implements the test UI fake. Each call records its arguments and answers from the front of a
 * scripted queue, falling back to a default when the queue is empty. ScopedFakeUi installs the
 * fake together with a clock that reads its now, and puts both previous objects back when it ends.
 */
#include "support/fake_ui_services.h"

namespace vmk::test {
namespace {

class FakeClock final : public Clock {
public:
    // The clock holds a reference and reads now on each call, so a test can change ui->now after
    // installing it.
    explicit FakeClock(const FakeUiServices &ui) : ui_(ui) {}
    QDateTime Now() const override { return ui_.now; }

private:
    const FakeUiServices &ui_;
};

} // namespace

MsgResult FakeUiServices::MessageBox(const QString &text, const QString &caption, MsgIcon icon, MsgButtons buttons)
{
    boxes.append(Box{text, caption, icon, buttons});
    if (!answers.empty()) {
        const MsgResult answer = answers.front();
        answers.pop_front();
        return answer;
    }
    return buttons == MsgButtons::Ok ? MsgResult::Ok : DefaultAnswer;
}

bool FakeUiServices::OpenUrl(const QUrl &url)
{
    openedUrls.append(url);
    return OpenUrlResult;
}

FileDialogResult FakeUiServices::ChooseFiles(const FileDialogRequest &request)
{
    fileDialogs.append(request);
    if (fileAnswers.empty())
        return {};
    FileDialogResult answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
}

ScopedFakeUi::ScopedFakeUi()
{
    auto fake = std::make_unique<FakeUiServices>();
    // The raw pointer is taken before ownership moves into SetUiServices.
    fake_ = fake.get();
    previous_ = SetUiServices(std::move(fake));
    previousClock_ = SetClock(std::make_unique<FakeClock>(*fake_));
}

ScopedFakeUi::~ScopedFakeUi()
{
    // The clock is restored first because it refers to the fake, which is destroyed when
    // SetUiServices hands it back and the result is discarded.
    SetClock(std::move(previousClock_));
    SetUiServices(std::move(previous_));
}

} // namespace vmk::test
