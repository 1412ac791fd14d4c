/*
 * Turns step counts from concurrent callers into progress text on a C stream, either one line
 * rewritten in place or one line per tenth of the work. report() stays silent until the quiet time
 * has passed, then writes only when the percentage or tenth has grown, so a late, smaller count is
 * dropped. m_mutex guards that state, and finish(), which the destructor also calls, ends an open
 * in-place line.
 */
#include "platform/cli/progressreporter.h"

#include <algorithm>

#include <unistd.h>

ProgressReporter::ProgressReporter(QString label, std::FILE *stream, Mode mode, std::chrono::milliseconds quietTime)
    : m_label(std::move(label)), m_stream(stream),
      m_inPlace(mode == Mode::InPlace || (mode == Mode::Auto && ::isatty(::fileno(stream)) == 1)), m_quiet(quietTime)
{
    m_clock.start();
}

ProgressReporter::~ProgressReporter()
{
    finish();
}

void ProgressReporter::report(qint64 done, qint64 total)
{
    if (total <= 0)
        return;
    done = std::clamp<qint64>(done, 0, total);
    const int percent = int(done * 100 / total);
    const std::lock_guard<std::mutex> lock(m_mutex);
    // 12 of 40 is 30%, so this is 30 in place and 3 by lines, where nothing more is written until
    // 40%.
    const int shown = m_inPlace ? percent : percent / 10;
    if (!m_speaking) {
        if (m_clock.elapsed() < m_quiet.count())
            return;
        // The first word after the quiet time says where the work stands.
        m_speaking = true;
    } else if (shown <= m_shown) {
        return;
    }
    m_shown = shown;
    const QString text = QStringLiteral("%1: %2 de %3 (%4%)").arg(m_label).arg(done).arg(total).arg(percent);
    if (m_inPlace) {
        // Carriage return, the new text, blanks over what a longer one left.
        write(QLatin1Char('\r') + text.leftJustified(m_width));
        m_width = text.size();
        m_open = true;
    } else {
        write(text + QLatin1Char('\n'));
    }
}

void ProgressReporter::finish()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_open)
        write(QStringLiteral("\n"));
    m_open = false;
}

void ProgressReporter::write(const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), m_stream);
    std::fflush(m_stream);
}
