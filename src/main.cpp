#include "app/ProgramEntry.h"

int main(int argc, char** argv) {
    return tolvane::RunProgram(argc, argv);
}
