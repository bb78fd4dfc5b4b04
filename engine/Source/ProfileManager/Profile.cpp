/*
 * Base profile that stores just a name in XML. The medium and heavy data methods are mostly empty
 * and keep only the save counter and loaded flag up to date.
 */
#include "Profile.h"

#include "XmlReader.h"

#include <tinyxml.h>

namespace qor {

Profile::~Profile() = default;

void Profile::load(const TiXmlElement* element)
{
    if (element == nullptr)
        return;
    // A missing name element leaves the current name in place.
    if (const char* name = xmlElementText(element->FirstChildElement("name")))
        mName = name;
}

void Profile::save(TiXmlElement* element) const
{
    if (element == nullptr)
        return;
    auto* name = new TiXmlElement("name");
    name->LinkEndChild(new TiXmlText(mName.c_str()));
    element->LinkEndChild(name);
}

void Profile::setMediumData(const TiXmlElement*) {}

void Profile::writeMediumData(TiXmlElement*)
{
    // ProfileManager names the journal from the counter before this call, so the next one gets a
    // new number.
    ++mSaveCounter;
}

void Profile::addJournalSave(const TiXmlElement*) {}

void Profile::setHeavyData(const TiXmlElement*)
{
    mHeavyDataLoaded = true;
}

void Profile::writeHeavyData(TiXmlElement*) {}

void Profile::clearHeavyData()
{
    mHeavyDataLoaded = false;
}

void Profile::clearMediumData() {}

} // namespace qor
