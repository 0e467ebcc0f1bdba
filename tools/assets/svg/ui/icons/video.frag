    <rect x="-22" y="-14" width="32" height="28" rx="6" stroke="none"/>
    <path d="M12,-4 L23,-12 L23,12 L12,4 Z" stroke-width="3" stroke-linejoin="round"/>
