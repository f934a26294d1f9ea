// open, read, write and close on processes under wine, with real child
// programs: output read until the child ends, input sent up to the
// end-of-transmission character and copied back, and the forms a process
// cannot take.
#include <string>

#include "engine/nodes/tests/nodes-fixture-win32.h"

namespace {

class FileCommandsWin32Test : public KrNodesWin32Test {};

TEST_F(FileCommandsWin32Test, AChildsOutputIsReadAndItsInputCopiedBack) {
  EXPECT_EQ(run("open process \"cmd /c echo hello& echo there\" for read\n"
                "read from process \"cmd /c echo hello& echo there\" for 100 in 20 seconds\n"
                "return it & \"|\" & the result"),
            "hello\nthere\n|eof");
  // more copies its input until the input ends.
  EXPECT_EQ(run("open process \"cmd /c more\" for update\n"
                "write \"axb\" & return & \"no\" & return & \"\x04\" to process \"cmd /c more\"\n"
                "read from process \"cmd /c more\" until \"no\" in 20 seconds\n"
                "return it & \"|\" & the result"),
            "axb\nno|");
  EXPECT_EQ(run("close process \"cmd /c more\"\nreturn the result"), "");
  EXPECT_EQ(run("read from process \"cmd /c more\" with message \"m\"").substr(0, 10), "error: 472");
  EXPECT_EQ(run("open process \"no-such-program-here.exe\" for read\nreturn the result"), "not opened");
}

}  // namespace
