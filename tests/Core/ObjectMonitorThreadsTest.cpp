/*
 * Four threads toggle the registry switch, write and read the dump limit, and take and drop
 * handles on one shared monitor. The interleaving makes the values in between unpredictable, so
 * they are checked only after the joins, and the old settings are put back at the end.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Core/CMemLeaksMonitorImp.h"
#include "Core/Object.h"

// The monitor's settings are changed and read from several threads at once; every
// access goes through its mutex.
TEST(ObjectMonitorThreads, SettingsChangeUnderTheMonitorMutex) {
    NOX::CMemLeaksMonitorImp* monitor = NOX::Object::CMemLeaksMonitor::Imp();
    ASSERT_NE(monitor, nullptr);
    const bool wasEnabled = monitor->IsRegistryEnabled();
    const unsigned int oldLimit = monitor->GetMaxDumpedObjectsNumber();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The thread number is captured by value because the loop goes on changing it.
        threads.emplace_back([t, monitor] {
            for (int i = 0; i < 500; ++i) {
                NOX::Object::EnableInstancesRegistry((i + t) % 2 == 0);
                NOX::Object::SetMaxDumpedObjectsNumber(static_cast<unsigned int>(t * 1000 + i));
                (void)monitor->IsRegistryEnabled();
                (void)monitor->GetMaxDumpedObjectsNumber();
                NOX::Object::CMemLeaksMonitor handle;
                (void)monitor->GetInternalRefNumber();
            }
        });
    }
    for (std::thread& th : threads) th.join();
    NOX::Object::SetMaxDumpedObjectsNumber(100);
    EXPECT_EQ(monitor->GetMaxDumpedObjectsNumber(), 100u);
    // Every handle made in the loops has gone out of scope, leaving one; the raw pointer is not
    // counted.
    EXPECT_EQ(monitor->GetInternalRefNumber(), 1);
    NOX::Object::EnableInstancesRegistry(wasEnabled);
    NOX::Object::SetMaxDumpedObjectsNumber(oldLimit);
}
