/*
 * Owns a list of report components in the order they were added, and builds new ones in place from
 * a type and a name. Callers get plain pointers to set the components up, while the container
 * keeps ownership.
 */
#pragma once
#include "platform/report/reportcomponent.h"

// Holds components by name; bands and regions are containers.
class ComponentContainer {
public:
    ComponentContainer() = default;
    virtual ~ComponentContainer() = default;
    ComponentContainer(const ComponentContainer &other);
    ComponentContainer &operator=(const ComponentContainer &) = delete;

    template<class T>
    T *add(const QString &name)
    {
        auto component = std::make_unique<T>(name);
        // Taken before the move, which leaves the unique_ptr empty. The caller must not delete it,
        // and it is valid only while the component exists.
        T *raw = component.get();
        m_components.push_back(std::move(component));
        return raw;
    }
    template<class T>
    T *add(const QString &name, double left, double top, double width, double height)
    {
        T *component = add<T>(name);
        component->setGeometry(left, top, width, height);
        return component;
    }
    ReportComponent *add(std::unique_ptr<ReportComponent> component);
    bool remove(const QString &name);

    const std::vector<std::unique_ptr<ReportComponent>> &components() const { return m_components; }
    // Searches this container, its regions and its subreports.
    ReportComponent *findComponent(const QString &name) const;

private:
    std::vector<std::unique_ptr<ReportComponent>> m_components;
};
