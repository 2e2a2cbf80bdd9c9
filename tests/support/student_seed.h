#pragma once

#include <filesystem>
#include <string>

namespace bunkhold::test {

// A student row as a test wants it; only the columns a test cares about, set by chained calls:
// seed_student(SeedStudent().name("Ali").cnic("123")).
struct SeedStudent {
    std::string full_name = "Test Student";
    std::string father_name = "Test Father";
    std::string national_id;
    std::string phone = "0300";
    std::string email;
    std::string status = "Inactive";
    std::string photo;
    std::string gender = "Male";

    SeedStudent& name(std::string v) {
        full_name = std::move(v);
        return *this;
    }
    SeedStudent& father(std::string v) {
        father_name = std::move(v);
        return *this;
    }
    SeedStudent& cnic(std::string v) {
        national_id = std::move(v);
        return *this;
    }
    SeedStudent& with_phone(std::string v) {
        phone = std::move(v);
        return *this;
    }
    SeedStudent& with_email(std::string v) {
        email = std::move(v);
        return *this;
    }
    SeedStudent& with_status(std::string v) {
        status = std::move(v);
        return *this;
    }
    SeedStudent& with_photo(std::string v) {
        photo = std::move(v);
        return *this;
    }
};

// Inserts the row and returns its id.
long long seed_student(const SeedStudent& s);

// Writes a small generated image (PNG or JPEG by the extension) of the given size; returns the path.
std::filesystem::path make_image(const std::filesystem::path& path, int width = 40, int height = 30);

// Writes a file with the given bytes; returns the path.
std::filesystem::path make_file(const std::filesystem::path& path, const std::string& bytes);

std::string read_file_bytes(const std::filesystem::path& path);

}  // namespace bunkhold::test
