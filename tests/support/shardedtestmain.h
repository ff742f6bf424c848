#pragma once

// QZ_TEST_MAIN_SHARDED(TestClass): QTEST_MAIN for a long test file that CTest
// runs as several tests side by side (qz_add_test's SHARDS). A program started
// without arguments and with QZ_TEST_SHARD set to "k/n" runs only the k-th of
// n shares of the test functions; a program given any argument, or started
// without QZ_TEST_SHARD, runs as QTEST_MAIN does. The functions are dealt out
// in their declared order, back and forth (1 … n, n … 1, 1 …), so that every
// function runs in exactly one share, whatever functions the file adds later.

#include <QByteArray>
#include <QByteArrayList>
#include <QMetaMethod>
#include <QMetaObject>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace qztest {

// The command line of one share: the program name and the share's functions.
class ShardArguments
{
public:
    ShardArguments(const QMetaObject &test, int argc, char **argv)
        : m_argc(argc)
        , m_argv(argv)
    {
        int shard = 0;
        int shards = 0;
        const char *setting = std::getenv("QZ_TEST_SHARD");
        if (argc != 1 || !setting || std::sscanf(setting, "%d/%d", &shard, &shards) != 2 || shards < 1 || shard < 1
            || shard > shards)
            return;
        const QByteArrayList functions = testFunctions(test);
        m_storage.append(argv[0]);
        for (int i = 0; i < functions.size(); ++i) {
            const int round = i / shards;
            const int place = i % shards;
            if ((round % 2 == 0 ? place : shards - 1 - place) == shard - 1)
                m_storage.append(functions.at(i));
        }
        // A share without functions would run them all.
        if (m_storage.size() < 2)
            m_storage.append(QByteArrayLiteral("-functions"));
        for (QByteArray &argument : m_storage)
            m_pointers.push_back(argument.data());
        m_pointers.push_back(nullptr);
        m_argc = int(m_storage.size());
        m_argv = m_pointers.data();
    }

    int argc() const { return m_argc; }
    char **argv() const { return m_argv; }

    // The test functions, as QtTest finds them: private slots without
    // arguments, other than the set-up and clean-up slots and the data slots.
    static QByteArrayList testFunctions(const QMetaObject &test)
    {
        static const QByteArrayList fixtures{"initTestCase", "initTestCase_data", "cleanupTestCase", "init",
                                             "cleanup"};
        QByteArrayList functions;
        for (int i = test.methodOffset(); i < test.methodCount(); ++i) {
            const QMetaMethod method = test.method(i);
            const QByteArray name = method.name();
            if (method.methodType() == QMetaMethod::Slot && method.access() == QMetaMethod::Private
                && method.parameterCount() == 0 && !fixtures.contains(name) && !name.endsWith("_data"))
                functions.append(name);
        }
        return functions;
    }

private:
    int m_argc;
    char **m_argv;
    QByteArrayList m_storage;
    std::vector<char *> m_pointers;
};

} // namespace qztest

// The share's command line replaces the program's before the application
// is made, so that the application holds the command line the test runs with.
#define QZ_TEST_MAIN_SHARDED(TestObject)                                                                        \
    QTEST_MAIN_WRAPPER(TestObject, const qztest::ShardArguments qzShard(TestObject::staticMetaObject, argc, argv); \
                       argc = qzShard.argc(); argv = qzShard.argv(); QTEST_MAIN_SETUP())
