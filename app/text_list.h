#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

// A list of byte texts kept end to end in one buffer: a column of a list file, which may
// hold hundreds of thousands of short texts, costs two allocations instead of one a text.
// Texts are read as string views, valid until the list changes.
class TextList {
public:
    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = std::string_view;

        const_iterator() = default;
        std::string_view operator*() const { return (*list_)[at_]; }
        std::string_view operator[](difference_type n) const { return (*list_)[at_ + n]; }
        const_iterator& operator++() { return ++at_, *this; }
        const_iterator operator++(int) { return {list_, at_++}; }
        const_iterator& operator--() { return --at_, *this; }
        const_iterator operator--(int) { return {list_, at_--}; }
        const_iterator& operator+=(difference_type n) { return at_ += n, *this; }
        const_iterator& operator-=(difference_type n) { return at_ -= n, *this; }
        friend const_iterator operator+(const_iterator i, difference_type n) { return i += n; }
        friend const_iterator operator+(difference_type n, const_iterator i) { return i += n; }
        friend const_iterator operator-(const_iterator i, difference_type n) { return i -= n; }
        friend difference_type operator-(const_iterator a, const_iterator b) {
            return static_cast<difference_type>(a.at_) - static_cast<difference_type>(b.at_);
        }
        friend bool operator==(const_iterator a, const_iterator b) { return a.at_ == b.at_; }
        friend auto operator<=>(const_iterator a, const_iterator b) { return a.at_ <=> b.at_; }

    private:
        friend class TextList;
        const_iterator(const TextList* list, std::size_t at) : list_(list), at_(at) {}
        const TextList* list_ = nullptr;
        std::size_t at_ = 0;
    };
    using value_type = std::string_view;
    using iterator = const_iterator;

    TextList() = default;
    TextList(std::initializer_list<std::string_view> texts) {
        for (const std::string_view text : texts) {
            push_back(text);
        }
    }

    std::size_t size() const { return ends_.size(); }
    bool empty() const { return ends_.empty(); }
    std::string_view operator[](std::size_t i) const {
        const std::size_t start = i == 0 ? 0 : ends_[i - 1];
        return std::string_view(bytes_).substr(start, ends_[i] - start);
    }
    std::string_view back() const { return (*this)[size() - 1]; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    // Room for `texts` texts of `bytes` bytes together, so that a list read at once is not
    // copied as it grows.
    void reserve(std::size_t texts, std::size_t bytes = 0) {
        ends_.reserve(texts);
        bytes_.reserve(bytes);
    }
    void push_back(std::string_view text) {
        bytes_.append(text);
        ends_.push_back(bytes_.size());
    }
    void emplace_back(std::string_view text) { push_back(text); }
    // Removes one text; the texts after it move up.
    const_iterator erase(const_iterator at) {
        const std::size_t i = at.at_;
        const std::size_t start = i == 0 ? 0 : ends_[i - 1];
        const std::size_t length = ends_[i] - start;
        bytes_.erase(start, length);
        ends_.erase(ends_.begin() + static_cast<std::ptrdiff_t>(i));
        for (std::size_t k = i; k < ends_.size(); ++k) {
            ends_[k] -= length;
        }
        return {this, i};
    }
    void clear() {
        bytes_.clear();
        ends_.clear();
    }

    // The buffer holds exactly the texts, so equal buffers and ends are equal lists.
    friend bool operator==(const TextList& a, const TextList& b) = default;
    friend bool operator==(const TextList& a, const std::vector<std::string>& b) {
        if (a.size() != b.size()) {
            return false;
        }
        for (std::size_t i = 0; i < b.size(); ++i) {
            if (a[i] != b[i]) {
                return false;
            }
        }
        return true;
    }

private:
    std::string bytes_;
    std::vector<std::size_t> ends_;  // one past each text's last byte
};
