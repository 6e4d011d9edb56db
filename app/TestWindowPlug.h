#pragma once

// Plugs the test window into the application: Start Quiz hands its quiz to
// winTest::ShowFor, and the end of a quiz reads the automation settings
// ExecuteOnComplete, AutoTerminate and TextResultsPath, shows a fresh start
// window or quits through the application, and what the test window cannot
// handle goes to the serious-error dialog. The program does it once at
// start-up.
namespace TestWindowPlug {

void Install();

} // namespace TestWindowPlug
