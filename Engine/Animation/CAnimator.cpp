/*
 * Owns what an animator plays: animation entries, target nodes, result arrays and blend
 * techniques. Animations, targets and techniques are held by counted references, taken when they
 * are added or loaded and given back by Clear, SetTarget or the destructor. A technique reaches
 * these lists through its owner pointer and writes its samples into the result arrays, which have
 * to be sized with ResizeResults beforehand.
 */
#include "Engine/Animation/CAnimator.h"

#include "Core/GArchive.h"
#include "Engine/Animation/CAnimation.h"
#include "Engine/Scene/CObject3d.h"

namespace NOX {

unsigned int CAnimator::SAnimEntry::Serialize(GArchive& archive) {
    unsigned int start = SERIALIZE_START(archive, this);
    unsigned int total = archive >> m_pAnimation;
    total += archive >> m_fTime;
    total += archive >> m_fWeight;
    return SERIALIZE_END(archive, total, start, this);
}

unsigned int CAnimator::IBTechnique::Serialize(GArchive& archive) {
    unsigned int start = SERIALIZE_START(archive, this);
    unsigned int total = Object::Serialize(archive);
    if (archive.IsWalking()) total += archive >> m_pOwner;
    return SERIALIZE_END(archive, total, start, this);
}

CAnimator::CAnimator()
    : m_Scratch(SAnimSRT::Identity()), m_uiReserved0(0), m_uiReserved1(0), m_afReserved{0.0f, 0.0f, 0.0f} {}

CAnimator::~CAnimator() {
    // Clear keeps the first technique, so the loop after it gives back the one that is left.
    Clear();
    for (unsigned long i = 0; i < m_Techniques.size(); ++i) Release(m_Techniques[i]);
    m_Techniques.clear();
}

unsigned int CAnimator::Serialize(GArchive& archive) {
    unsigned int start = SERIALIZE_START(archive, this);
    unsigned int total = Object::Serialize(archive);
    if (archive.IsWalking()) {
        total += archive >> m_Entries;
        total += archive >> m_Targets;
        total += archive >> m_Results;
        total += archive >> m_Scratch;
        total += archive >> m_Techniques;
        total += archive >> m_uiReserved0;
        total += archive >> m_uiReserved1;
        // Walks all three floats of the array, starting from its first element.
        total += archive.DeserializeMemory(m_afReserved[0], 3);
        total += archive >> m_Name;
        if (archive.IsReading()) {
            // The walk fills in bare pointers; these loops take the references that Clear and the
            // destructor later give back.
            for (unsigned long i = 0; i < m_Entries.size(); ++i) AddRefIfNotNull(m_Entries[i].m_pAnimation);
            for (unsigned long i = 0; i < m_Targets.size(); ++i) AddRefIfNotNull(m_Targets[i]);
            for (unsigned long i = 0; i < m_Techniques.size(); ++i) AddRefIfNotNull(m_Techniques[i]);
        }
    }
    return SERIALIZE_END(archive, total, start, this);
}

void CAnimator::Clear() {
    for (unsigned long i = 0; i < m_Entries.size(); ++i) Release(m_Entries[i].m_pAnimation);
    m_Entries.clear();
    for (unsigned long i = 0; i < m_Targets.size(); ++i) Release(m_Targets[i]);
    m_Targets.clear();
    // Only the inner arrays are emptied, so a result id in use before still names an array, now
    // with no samples.
    for (unsigned long i = 0; i < m_Results.size(); ++i) m_Results[i].clear();
    m_afReserved[0] = m_afReserved[1] = m_afReserved[2] = 0.0f;
    m_uiReserved1 = 0;
    // A list without a technique stays empty: there is no first one to keep.
    for (unsigned long i = 1; i < m_Techniques.size(); ++i) Release(m_Techniques[i]);
    // The test keeps an empty list from growing to one unset pointer.
    if (m_Techniques.size() > 1) m_Techniques.resize(1);
    m_uiReserved0 = 0;
}

bool CAnimator::AddEntry(CAnimation* animation, float time, float weight) {
    const unsigned long before = m_Entries.size();
    SAnimEntry entry;
    entry.m_pAnimation = animation;
    entry.m_fTime = time;
    entry.m_fWeight = weight;
    m_Entries.push_back(entry);
    if (m_Entries.size() == before) return false;
    AddRefIfNotNull(animation);
    return true;
}

bool CAnimator::SetTarget(unsigned int index, CObject3d* node) {
    if (index >= m_Targets.size()) {
        const unsigned long before = m_Targets.size();
        m_Targets.resize(static_cast<unsigned long>(index) + 1);
        if (m_Targets.size() <= index) return false;
        // Every new slot is nulled, including the one about to be set, because Release below reads
        // it. Index 5 on a list of 2 grows it to 6 and nulls slots 2 to 5.
        for (unsigned long i = before; i < m_Targets.size(); ++i) m_Targets[i] = nullptr;
    }
    // The new reference comes before the release: if the same node is set again and this list
    // holds its last reference, the opposite order would destroy it.
    AddRefIfNotNull(node);
    Release(m_Targets[index]);
    m_Targets[index] = node;
    return true;
}

bool CAnimator::AddTechnique(IBTechnique* technique) {
    if (!technique) return false;
    const unsigned long before = m_Techniques.size();
    m_Techniques.push_back(technique);
    if (m_Techniques.size() == before) return false;
    AddRef(technique);
    // The technique blends through this pointer, so it is set only once the technique is really in
    // the list.
    technique->SetOwner(this);
    return true;
}

bool CAnimator::ResizeResults(unsigned int id, unsigned int count) {
    if (id >= m_Results.size()) {
        m_Results.resize(static_cast<unsigned long>(id) + 1);
        if (m_Results.size() <= id) return false;
    }
    ResultArray& results = m_Results[id];
    results.resize(count, SAnimSRT::Identity());
    if (results.size() != count) return false;
    // Resets the samples that were already there too. A blend can start from what the array holds,
    // so old values would otherwise leak into targets the first entry does not write.
    for (unsigned long i = 0; i < results.size(); ++i) results[i] = SAnimSRT::Identity();
    return true;
}

}  // namespace NOX
