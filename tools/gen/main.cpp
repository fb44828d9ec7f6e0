/*
 * Passes the arguments after the program name to runGenCommand and exits with its code.
 */
#include "gen/generator.h"

#include <iostream>

int main(int argc, char** argv) {
    return zavira::gen::runGenCommand(std::vector<std::string>(argv + 1, argv + argc), std::cout,
                                      std::cerr);
}
