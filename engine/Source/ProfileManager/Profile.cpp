#include "Profile.h"

#include "XmlReader.h"

#include <tinyxml.h>

namespace qor {

Profile::~Profile() = default;

void Profile::load(const TiXmlElement* element)
{
    // The text as written: a name may start or end with blanks.
    if (const char* name = xmlElementText(element != nullptr ? element->FirstChildElement("name") : nullptr))
        mName = name;
}

void Profile::save(TiXmlElement* element) const
{
    if (element == nullptr)
        return;
    auto* name = new TiXmlElement("name");
    name->LinkEndChild(new TiXmlText(mName));
    element->LinkEndChild(name);
}

void Profile::setMediumData(const TiXmlElement*)
{
}

void Profile::writeMediumData(TiXmlElement*)
{
    ++mSaveCounter;
}

void Profile::addJournalSave(std::unique_ptr<TiXmlElement>)
{
}

void Profile::setHeavyData(const TiXmlElement*)
{
    mHeavyDataLoaded = true;
}

void Profile::writeHeavyData(TiXmlElement*)
{
}

void Profile::clearHeavyData()
{
    mHeavyDataLoaded = false;
}

void Profile::clearMediumData()
{
}

} // namespace qor
