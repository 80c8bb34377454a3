/*
 * Moves embedded resources out of the catalogue: compressed sections pass through an Inflater in
 * fixed-size chunks, to the scratch file or to a string, while pages are copied unchanged. Every
 * file written is finished with close(), which reports a failed final step by throwing.
 */
#include "content/unpack.h"

#include <array>
#include <string>

#include "content/inflater.h"

namespace content {

void unpackSection(const Catalogue& catalogue, const WorkingDir& dir, int section)
{
    OutputFile file(dir, dir.scratchFile());
    const Resource& resource = catalogue.find("rtf", "trial" + std::to_string(section));
    Inflater inflater({resource.data, resource.size});
    std::array<unsigned char, 4096> buffer;
    // A count of zero ends the loop. If read throws midway, OutputFile's destructor cuts the file
    // to the bytes written so far.
    while (const std::size_t count = inflater.read(buffer))
        file.write(buffer.data(), count);
    // Opening does not truncate, so close() drops an earlier section's tail: 9000 bytes written
    // over a 12000-byte file leave 9000.
    file.close();
}

std::string inflateSection(const Catalogue& catalogue, int section)
{
    const Resource& resource = catalogue.find("rtf", "trial" + std::to_string(section));
    Inflater inflater({resource.data, resource.size});
    std::string rtf;
    std::array<unsigned char, 16384> buffer;
    while (const std::size_t count = inflater.read(buffer))
        rtf.append(reinterpret_cast<const char*>(buffer.data()), count);
    return rtf;
}

void writeSection(const WorkingDir& dir, std::string_view rtf)
{
    OutputFile file(dir, dir.scratchFile());
    file.write(rtf.data(), rtf.size());
    file.close();
}

void unpackPage(const Catalogue& catalogue, const WorkingDir& dir, int page)
{
    dir.make();
    const Resource& resource = catalogue.find("htm", "first" + std::to_string(page));
    OutputFile file(dir, dir.pageFile(page));
    file.write(resource.data, resource.size);
    file.close();
}

}  // namespace content
