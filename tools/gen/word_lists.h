#pragma once

#include <string>
#include <vector>

namespace zavira::gen {

// Words the generator builds names, places and documents from: Romanian, without diacritics.
struct County {
    std::string name;  // "ARGES"
    int code;          // the two digits of a personal numeric code born there (03)
};

const std::vector<std::string>& surnames();
const std::vector<std::string>& maleNames();
const std::vector<std::string>& femaleNames();
const std::vector<std::string>& villageNames();
const std::vector<std::string>& streetNames();
const std::vector<std::string>& firmWords();
const std::vector<County>& counties();
const std::vector<std::string>& carMakes();
const std::vector<std::string>& remarks();

}  // namespace zavira::gen
