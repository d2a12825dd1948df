// Car property files for the tests and the fuzz seeds, written by the project's record
// writer: whole files of five records in any of the four formats, and text files that
// name only some fields of each record.
#pragma once
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "GameLib/Vehicle/VehicleProperties.h"
#include "IOLib/CRecordWriter.h"

namespace CarPropertyFiles {

// The five records of a file.
struct SCar {
    SVehicleProperties vehicle;
    SWheelProperties wheels;
    SWheelProperties front;
    SWheelProperties rear;
    SEngineProperties engine;
};

inline SCar Defaults() {
    SCar car;
    SetDefaultVehicleProperties(&car.vehicle);
    SetDefaultWheelProperties(&car.wheels);
    car.front = car.wheels;
    car.rear = car.wheels;
    SetDefaultEngineProperties(&car.engine);
    return car;
}

// Every described field of every record a value of its own (a seed gives files of two
// cars different seeds); iNumGears stays within the gears the tables hold.
inline void FillDistinct(void* record, const CRWStruct::SStruct& descriptor, int seed) {
    unsigned char* bytes = static_cast<unsigned char*>(record);
    for (int i = 0; i < descriptor.count; ++i) {
        const CRWStruct::SField& field = descriptor.fields[i];
        for (int j = 0; j < field.count; ++j) {
            unsigned char* at = bytes + field.offset + 4 * j;
            if (field.kind == CRWStruct::eKind_Int) {
                const int value = 1 + (seed + i + j) % 7;
                std::memcpy(at, &value, 4);
            } else {
                const float value = 0.25f + static_cast<float>(seed) * 100.0f + static_cast<float>(i) +
                                    static_cast<float>(j) / 32.0f;
                std::memcpy(at, &value, 4);
            }
        }
    }
}

inline SCar Distinct(int seed) {
    SCar car = Defaults();
    FillDistinct(&car.vehicle, g_sVehicleProperties, seed);
    FillDistinct(&car.wheels, g_sTyreProperties, seed + 1);
    FillDistinct(&car.front, g_sTyreProperties, seed + 2);
    FillDistinct(&car.rear, g_sTyreProperties, seed + 3);
    FillDistinct(&car.engine, g_sEngineProperties, seed + 4);
    return car;
}

inline std::string Bytes(const CRecordWriter::CMemorySink& sink) {
    return std::string(reinterpret_cast<const char*>(sink.Data()), static_cast<size_t>(sink.Size()));
}

// All five records in a format (0 to 3).
inline std::string Whole(const SCar& car, int format) {
    CRecordWriter::CMemorySink sink;
    CRecordWriter writer(sink, format);
    writer.WriteTag();
    WriteVehicleProperties(writer, car.vehicle, car.wheels, car.front, car.rear, car.engine);
    return Bytes(sink);
}

// A "TXT1" file whose records name only the fields given, in the order of the records.
class Partial {
public:
    Partial() : m_writer(m_sink, CRWStruct::eFormat_TXT1) { m_writer.WriteTag(); }

    // The next record, naming the listed fields of values (an empty list writes a record
    // that changes nothing).
    Partial& Record(const void* values, const CRWStruct::SStruct& descriptor,
                    std::initializer_list<const char*> names) {
        std::vector<CRWStruct::SField> fields;
        for (const char* name : names) {
            for (int i = 0; i < descriptor.count; ++i) {
                if (std::string(descriptor.fields[i].name) == name) fields.push_back(descriptor.fields[i]);
            }
        }
        const CRWStruct::SStruct some = {descriptor.size, static_cast<int>(fields.size()), fields.data()};
        m_writer.Write(values, &some);
        return *this;
    }
    Partial& Vehicle(const SVehicleProperties& v, std::initializer_list<const char*> names = {}) {
        return Record(&v, g_sVehicleProperties, names);
    }
    Partial& Wheel(const SWheelProperties& w, std::initializer_list<const char*> names = {}) {
        return Record(&w, g_sTyreProperties, names);
    }
    Partial& Engine(const SEngineProperties& e, std::initializer_list<const char*> names = {}) {
        return Record(&e, g_sEngineProperties, names);
    }
    std::string Bytes() const { return CarPropertyFiles::Bytes(m_sink); }

private:
    CRecordWriter::CMemorySink m_sink;
    CRecordWriter m_writer;
};

}  // namespace CarPropertyFiles
