// The host's process-wide set-up elsewhere than Windows: once it stands, a write into a pipe whose
// reader has gone fails with EPIPE instead of ending the process (the core library's log into a closed
// standard output, a tool that closed its input).
#include "platformhost.h"

#include <QtTest>

#include <cerrno>
#include <unistd.h>

class TestPlatformHost : public QObject
{
    Q_OBJECT

private slots:
    void aWriteIntoAClosedPipeFails()
    {
        const velmora::PlatformHost host;
        int ends[2];
        QCOMPARE(::pipe(ends), 0);
        ::close(ends[0]);
        errno = 0;
        const ssize_t written = ::write(ends[1], "x", 1);
        const int error = errno;
        ::close(ends[1]);
        QCOMPARE(written, ssize_t(-1));
        QCOMPARE(error, EPIPE);
    }
};

QTEST_GUILESS_MAIN(TestPlatformHost)
#include "tst_platformhost.moc"
