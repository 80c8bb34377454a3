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
    while (const std::size_t count = inflater.read(buffer))
        file.write(buffer.data(), count);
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
