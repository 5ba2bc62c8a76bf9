/*
 * Fills a playlist from its XML document. Deserialize hands the bytes to qvxml::ReadDocument with
 * two callbacks, one that empties the fields and one that walks the children of the playlist
 * element; ReadVideos then collects the entries and notes which are the splash and the cooldown.
 * Both positions are indexes into _entries, and -1 means that none was marked.
 */
#include "CQVPlaylist.h"

#include "QVXml.h"

namespace {

constexpr int kLowestUniqueId = 127;

}  // namespace

void CQVPlaylist::Reset() {
    _name.clear();
    _location.clear();
    _version.clear();
    _still.clear();
    _entries.clear();
    _splashPosition = -1;
    _cooldownPosition = -1;
}

long CQVPlaylist::Deserialize(const char* data, int length) {
    // A negative length becomes 0 first, as the cast alone would turn -1 into a huge unsigned
    // size.
    return qvxml::ReadDocument(
        data, length < 0 ? 0 : (unsigned long)length, L"CQVPlaylist::Deserialize", L"playlist", [this] { Reset(); },
        [this](IXMLDOMNode* playlist) {
            qvxml::ForEachChild(playlist, [this](IXMLDOMNode* child, const std::wstring& name) {
                if (qvxml::SameName(name, L"name")) _name = qvxml::Text(child);
                else if (qvxml::SameName(name, L"location")) _location = qvxml::Text(child);
                else if (qvxml::SameName(name, L"version")) _version = qvxml::Text(child);
                else if (qvxml::SameName(name, L"still")) _still = qvxml::Text(child);
                else if (qvxml::SameName(name, L"uniqueid")) {
                    const int id = qvxml::Number(qvxml::Text(child));
                    // Lower ids are raised to 127: 5 becomes 127, 300 stays 300.
                    _uniqueId = id < kLowestUniqueId ? kLowestUniqueId : id;
                } else if (qvxml::SameName(name, L"videos")) {
                    ReadVideos(child);
                }
            });
        });
}

void CQVPlaylist::ReadVideos(IXMLDOMNode* videos) {
    qvxml::ForEachChild(videos, [this](IXMLDOMNode* video, const std::wstring& name) {
        if (!qvxml::SameName(name, L"video")) return;
        const int index = (int)_entries.size();
        IXMLDOMNamedNodeMap* attributes = nullptr;
        if (video->get_attributes(&attributes) == S_OK && attributes) {
            LONG count = 0;
            attributes->get_length(&count);
            for (LONG i = 0; i < count; ++i) {
                IXMLDOMNode* attribute = nullptr;
                if (attributes->get_item(i, &attribute) != S_OK || !attribute) continue;
                const std::wstring value = qvxml::Text(attribute);
                // The attribute's value decides, whatever its name; of several marked videos the
                // last one wins.
                if (qvxml::SameName(value, L"splash")) _splashPosition = index;
                if (qvxml::SameName(value, L"cooldown")) _cooldownPosition = index;
                attribute->Release();
            }
            attributes->Release();
        }
        // Runs for a video without attributes too, so that the index taken above is this entry's
        // position.
        _entries.push_back(qvxml::Text(video));
    });
}
