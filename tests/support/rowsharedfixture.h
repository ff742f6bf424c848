#pragma once

// One fixture for all rows of a data-driven test function whose rows only
// read it (an editor that takes long to build, a set-up form): built for the
// first row that asks for it and kept for the function's later rows. The test
// class calls releaseOutsideFunction() in init(), so that the fixture is gone
// before any row of another function starts, and release() in
// cleanupTestCase().

#include <QByteArray>
#include <QTest>

#include <memory>

namespace qztest {

template <typename Fixture>
class RowSharedFixture
{
public:
    // The running function's fixture; built on its first use in that function.
    Fixture &get()
    {
        const QByteArray function = QTest::currentTestFunction();
        if (!m_fixture || m_function != function) {
            m_fixture.reset();
            m_fixture = std::make_unique<Fixture>();
            m_function = function;
        }
        return *m_fixture;
    }
    // Drops the fixture unless it belongs to the running function.
    void releaseOutsideFunction()
    {
        if (m_function != QTest::currentTestFunction())
            release();
    }
    void release()
    {
        m_fixture.reset();
        m_function.clear();
    }

private:
    std::unique_ptr<Fixture> m_fixture;
    QByteArray m_function;
};

} // namespace qztest
