#pragma once

#include <QObject>

namespace zevra::data {

class Dataset;

// Joins a grid to a dataset, or a detail dataset to its master.
class DataSource : public QObject
{
    Q_OBJECT
public:
    explicit DataSource(Dataset *dataset = nullptr, QObject *parent = nullptr)
        : QObject(parent), m_dataset(dataset) {}
    Dataset *dataset() const { return m_dataset; }

private:
    Dataset *m_dataset;
};

} // namespace zevra::data
