#include "serializer/load_document.h"

#include <tinyxml.h>

#include <sys/stat.h>

namespace Serializer {

bool loadDocument(TiXmlDocument& document, const std::string& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        document.SetError(TiXmlBase::TIXML_ERROR_OPENING_FILE, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
        return false;
    }
    return document.LoadFile(path.c_str());
}

} // namespace Serializer
